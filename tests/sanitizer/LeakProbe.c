/* Leaks on purpose, from code of this project, under the suppressions the display tests use: the
   leak check must still fail it. */
#include <stdlib.h>
#include <string.h>

static void* volatile kept; /* volatile: the allocation cannot be left out */

int main(void) {
    kept = malloc(100);
    memset(kept, 1, 100);
    kept = 0; /* the only pointer to it is gone */
    return 0;
}
