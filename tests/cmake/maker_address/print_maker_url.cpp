/*
 * Prints QUILLOP_MAKER_URL, then a second line if EVIL is defined.
 */
#include <cstdio>

#include "maker_url.h"

int main()
{
    std::puts(QUILLOP_MAKER_URL);
#ifdef EVIL
    std::puts("a second definition came in with the address");
#endif
}
