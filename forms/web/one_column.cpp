#include "forms/web/one_column.h"

#include <algorithm>

#include "forms/stable_order.h"

std::vector<TRect> StackInOneColumn(const std::vector<ColumnItem>& items, int width)
{
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = i;
    SortStably(order, [&items](size_t a, size_t b) { return ReadBefore(items[a].bounds, items[b].bounds); });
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
