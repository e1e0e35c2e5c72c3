/*
 * Holds the lines in a vector whose size sets the bounds Get checks.
 */
#include "rtl/Classes.h"

#include <stdexcept>

int TStringList::Count() const { return static_cast<int>(lines_.size()); }

std::string TStringList::Get(int index) const
{
    // On an empty list every index fails, and the message's range reads 0..-1.
    if (index < 0 || index >= Count())
        throw std::out_of_range("line index " + std::to_string(index) + " out of range 0.." +
                                std::to_string(Count() - 1));
    return lines_[static_cast<size_t>(index)];
}

void TStringList::Add(const std::string& line) { lines_.push_back(line); }
