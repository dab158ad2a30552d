/*
 * Holds the values that variable dialogs and their callers exchange.
 */
#include "unit32/project/newvar.h"

std::string NewVarName;
uint8_t NewVarType = 0;
bool NewVarCreated = false;
int32_t NewVarCount = 0;
bool GlobalsRewritten = false;
