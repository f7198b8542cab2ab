/*
 * Holds one count for the whole program, made on first call.
 */
#include "alarm/OpenDialogCount.h"

OpenDialogCount& OpenDialogCount::program()
{
    static OpenDialogCount count;
    return count;
}
