// The line list shared by the searches and the window's memos.
#pragma once

#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

// An ordered list of text lines. Add puts one line after the current last
// line; callers can read how many lines there are and each of them. A memo
// implements this over its edit control, so the interface stays at what an
// edit control can honestly provide.
class TStrings : public TObject {
public:
    virtual int Count() const = 0;
    // Line `index`, 0-based; throws std::out_of_range outside 0..Count()-1.
    virtual std::string Get(int index) const = 0;
    virtual void Add(const std::string& line) = 0;

    std::string operator[](int index) const { return Get(index); }
};

// The in-memory line list.
class TStringList : public TStrings {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

    int Count() const override;
    std::string Get(int index) const override;
    void Add(const std::string& line) override;

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};
