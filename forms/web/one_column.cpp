/*
 * Sorts indexes instead of items, so the places come back in the caller's order while `top` runs
 * down the column in reading order. A first pass stacks every item at its base height. If room
 * remains, a second pass stretches the full-width items and moves what follows them down.
 */
#include "forms/web/one_column.h"

#include <algorithm>

#include "forms/stable_order.h"

std::vector<TRect> StackInOneColumn(const std::vector<ColumnItem>& items, int width, int height)
{
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order[i] = i;
    SortStably(order, [&items](size_t a, size_t b) { return ReadBefore(items[a].bounds, items[b].bounds); });
    const int inside = std::max(width - 2 * kColumnSpacing, kSmallestTarget);
    std::vector<TRect> places(items.size());
    int top = kColumnSpacing;
    long long growing = 0; // the full-width items' heights together
    for (const size_t i : order) {
        const ColumnItem& item = items[i];
        TRect& place = places[i];
        place.Left = kColumnSpacing;
        place.Top = top;
        place.Width = item.fullWidth ? inside : std::min(std::max(item.bounds.Width, kSmallestTarget), inside);
        place.Height = std::max(item.bounds.Height, kSmallestTarget);
        top += place.Height + kColumnSpacing;
        growing += item.fullWidth ? place.Height : 0;
    }
    // `top` already counts the spacing under the last item, so the bottom margin is kept; the
    // default height of 0 ends here.
    const int spare = height - top;
    if (spare <= 0 || growing == 0)
        return places;
    // Each full-width item grows in proportion to its height, as the layout
    // has them; the pixels the shares leave over go one each to the first.
    std::vector<int> more(items.size(), 0);
    int left = spare;
    for (const size_t i : order)
        if (items[i].fullWidth) {
            // Rounded down: 10 spare pixels over heights 30 and 60 give 3 and 6, leaving 1 for the
            // first.
            more[i] = static_cast<int>(spare * static_cast<long long>(places[i].Height) / growing);
            left -= more[i];
        }
    int given = 0;
    for (const size_t i : order) {
        places[i].Top += given;
        if (!items[i].fullWidth)
            continue;
        if (left > 0) {
            ++more[i];
            --left;
        }
        places[i].Height += more[i];
        given += more[i];
    }
    return places;
}
