#pragma once
// A message of the card set-up or the DP master for the user: a French text, which a window shows
// through the dictionary, whose "%1", "%2" ... stand for the values that follow it.
#include <string>
#include <vector>

struct CardMessage {
  std::string text;  // UTF-8, as are the values
  std::vector<std::string> values;
};

// The text with its values in place of "%1" to "%9"; text is the message's own or its translation.
std::string FillMessage(const std::string& text, const std::vector<std::string>& values);

// The card key's values that are refused, as the set-up and the master tell them.
inline constexpr const char* InvalidCardValue = "PBK210 %1 \"%2\" : valeur refusée, la précédente est gardée";
inline constexpr const char* CardBasePastPorts = "PBK210 Adresse %1 : au-delà de l'espace des ports, la précédente est gardée";
inline std::string FillMessage(const CardMessage& m) { return FillMessage(m.text, m.values); }
