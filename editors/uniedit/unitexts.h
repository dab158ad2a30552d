#pragma once
// The texts that the edit control shows: written in French and given in the user's language.

#include <QString>

QString UniText(const char16_t* french);
