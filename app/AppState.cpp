/*
 * One process-wide flag, false until set, shared through a returned reference.
 */
#include "app/AppState.h"

bool& SkipClearFlag() {
    static bool flag = false;
    return flag;
}
