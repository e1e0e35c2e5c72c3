// Putting a form's handful of controls in order: a stable insertion sort,
// with a tenth of the code a library sort brings into the WebAssembly for
// each order it is used for.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "forms/Controls.h"

// `items` in the order `before` gives, each after those it ties with.
template <class T, class Before>
void SortStably(std::vector<T>& items, Before before)
{
    for (std::size_t i = 1; i < items.size(); ++i) {
        T item = std::move(items[i]);
        std::size_t j = i;
        for (; j > 0 && before(item, items[j - 1]); --j)
            items[j] = std::move(items[j - 1]);
        items[j] = std::move(item);
    }
}

// The order a person reads a layout in: top to bottom, then left to right
// (a button left of its memo comes before it).
inline bool ReadBefore(const TRect& a, const TRect& b)
{
    return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
}
