/*
 * Moves the card's port and speed between CardSettings and the registry store as decimal text.
 * Loading checks each value by itself, so one refused value does not stop the other from being
 * taken.
 */
#include "tools/profiset/dp/cardsettings.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace {

// Digits only (no sign, no blank) and within 32 bits; nothing otherwise.
std::optional<uint32_t> DecimalValue(const std::string& text) {
  // strtoull would accept blanks and a sign, so these are refused before it runs.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);  // saturates past its range
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return uint32_t(value);
}

}  // namespace

void LoadCardSettings(CardSettings& settings, std::vector<CardMessage>& problems) {
  if (!platform::regKeyExists(CardKey)) return;
  std::string text;
  if (platform::regReadString(CardKey, "Adresse", text)) {
    // Port 0x300 is stored as "768". "65528" is the highest accepted; "65529" is reported and the
    // port stays.
    const std::optional<uint32_t> port = DecimalValue(text);
    if (!port) problems.push_back({InvalidCardValue, {"Adresse", text}});
    else if (*port > LastCardBase) problems.push_back({CardBasePastPorts, {text}});
    else settings.port = uint16_t(*port);
  }
  if (platform::regReadString(CardKey, "Speed", text)) {
    const std::optional<uint32_t> speed = DecimalValue(text);
    if (speed) settings.speed = *speed;
    else problems.push_back({InvalidCardValue, {"Speed", text}});
  }
}

bool SaveCardSettings(const CardSettings& settings) {
  // When the port cannot be written, the speed is not tried.
  return platform::regWriteString(CardKey, "Adresse", std::to_string(settings.port)) &&
         platform::regWriteString(CardKey, "Speed", std::to_string(settings.speed));
}
