/*
 * Gives the dictionary's translation of a French text as a QString.
 */
#include "editors/uniedit/unitexts.h"

#include "unit32/dictionary/traduit.h"

QString UniText(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }
