#include "forms/web/one_column.h"

#include <algorithm>

std::vector<TRect> StackInOneColumn(const std::vector<ColumnItem>& items, int width)
{
    // In order of place, each after those it ties with (a handful of
    // controls: inserted one by one, with less code than a sort).
    const auto before = [&items](size_t a, size_t b) {
        const TRect &x = items[a].bounds, &y = items[b].bounds;
        return x.Top != y.Top ? x.Top < y.Top : x.Left < y.Left;
    };
    std::vector<size_t> order;
    for (size_t i = 0; i < items.size(); ++i)
        order.insert(std::upper_bound(order.begin(), order.end(), i, before), i);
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
