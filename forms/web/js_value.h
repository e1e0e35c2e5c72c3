// A JavaScript value held by the program: a handle into the page's table
// of held values (js_value.js). Just what the back end uses of the DOM:
// reading and setting properties, calling methods and functions, and
// reading numbers, truth values and strings back. Every operation is one
// call into JavaScript; a copy holds the value again, so each handle has
// one owner.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

class val {
public:
    static val global(const char* name);
    static val module_property(const char* name);
    static val null();
    // Takes over a handle the page's side has already made.
    static val adopt(int handle) { return val(handle, Adopted{}); }

    explicit val(const char* text);
    explicit val(const std::string& text);
    explicit val(bool truth);
    explicit val(int number) : val(static_cast<double>(number)) {}
    explicit val(double number);
    val(const val& other);
    val(val&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
    val& operator=(val other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~val();

    // Property and method names are string literals: the page reads each
    // name's text once and keeps it by the literal's address.
    template <size_t N>
    val operator[](const char (&key)[N]) const
    {
        return Get(key);
    }
    template <size_t N>
    void set(const char (&key)[N], const val& value) const
    {
        Set(key, value);
    }
    // A text, number or truth set straight from the program, with no value
    // held for it: one call into the page instead of three.
    template <size_t N>
    void set(const char (&key)[N], const std::string& text) const
    {
        SetText(key, text.data(), static_cast<int>(text.size()));
    }
    template <size_t N>
    void set(const char (&key)[N], const char* text) const
    {
        SetText(key, text, static_cast<int>(std::char_traits<char>::length(text)));
    }
    template <size_t N>
    void set(const char (&key)[N], double number) const
    {
        SetNumber(key, number);
    }
    template <size_t N>
    void set(const char (&key)[N], int number) const
    {
        SetNumber(key, number);
    }
    template <size_t N>
    void set(const char (&key)[N], bool truth) const
    {
        SetTruth(key, truth);
    }

    // The method `name` called with `args`; the result as R (void drops it).
    // An argument that is not a val is made one, held until the call is over.
    template <class R = val, size_t N, class... Args>
    R call(const char (&name)[N], const Args&... args) const
    {
        return Result<R>(CallMethod(name, sizeof...(Args), std::initializer_list<int>{Held(args).handle_...}.begin()));
    }
    // The value called as a function.
    template <class... Args>
    val operator()(const Args&... args) const
    {
        return adopt(Apply(sizeof...(Args), std::initializer_list<int>{Held(args).handle_...}.begin()));
    }

    template <class T>
    T as() const;
    bool isNull() const;
    bool isString() const;

private:
    struct Adopted {};
    val(int handle, Adopted) : handle_(handle) {}

    static const val& Held(const val& v) { return v; }
    template <class T>
    static val Held(const T& v)
    {
        return val(v);
    }

    val Get(const char* key) const;
    void Set(const char* key, const val& value) const;
    void SetText(const char* key, const char* text, int bytes) const;
    void SetNumber(const char* key, double number) const;
    void SetTruth(const char* key, bool truth) const;
    int CallMethod(const char* name, int count, const int* handles) const;
    int Apply(int count, const int* handles) const;

    template <class R>
    static R Result(int handle)
    {
        return adopt(handle).template as<R>();
    }

    val() = default;
    int handle_ = -1;
};

template <>
inline val val::as<val>() const
{
    return *this;
}
template <>
inline void val::as<void>() const
{
}
template <>
double val::as<double>() const;
template <>
inline int val::as<int>() const
{
    return static_cast<int>(as<double>());
}
template <>
bool val::as<bool>() const;
template <>
std::string val::as<std::string>() const;
