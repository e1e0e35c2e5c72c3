#include "forms/web/one_column.h"

#include <algorithm>

std::vector<TRect> StackInOneColumn(const std::vector<ColumnItem>& items, int width)
{
    // In order of place, each after those it ties with: an insertion sort,
    // for a handful of controls with a tenth of the code a library sort
    // brings into the WebAssembly.
    const auto before = [&items](size_t a, size_t b) {
        const TRect &x = items[a].bounds, &y = items[b].bounds;
        return x.Top != y.Top ? x.Top < y.Top : x.Left < y.Left;
    };
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        size_t j = i;
        for (; j > 0 && before(i, order[j - 1]); --j)
            order[j] = order[j - 1];
        order[j] = i;
    }
    const int inside = std::max(width - 2 * kColumnSpacing, kSmallestTarget);
    std::vector<TRect> places(items.size());
    int top = kColumnSpacing;
    for (const size_t i : order) {
        const ColumnItem& item = items[i];
        TRect& place = places[i];
        place.Left = kColumnSpacing;
        place.Top = top;
        place.Width = item.fullWidth ? inside : std::min(std::max(item.bounds.Width, kSmallestTarget), inside);
        place.Height = std::max(item.bounds.Height, kSmallestTarget);
        top += place.Height + kColumnSpacing;
    }
    return places;
}
