#pragma once
// Form sources: the readable text of a form description, and the way back.
//
//   version 3                      header fields, each on its own line
//   caption "Debug"
//   colour $00C0C0C0
//   bounds 83 120 396 231          left top right bottom
//   ...
//   object Text "Text1"            kind name (or code) and object name
//     text "F7 : Trace"            record fields that are not zero or empty
//     bounds 30 40 150 56
//     data                         the stream data of the object's run-time class
//       ViewStyle 3
//     end
//   end
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "buildtools/formc/sourcetext.h"
#include "unit32/forms/formdescription.h"

// Reads a form source. `readFile` loads a file that the source names (the icon of version 7 and above).
FormDescription ParseFormSource(std::string_view text,
                                const std::function<std::string(const std::string&)>& readFile);

// Writes the source of a description. The icon bytes of version 7 and above, when present, are handed to
// `writeIcon`, which returns the name to write in the source.
std::string FormSourceText(const FormDescription& form,
                           const std::function<std::string(const std::string&)>& writeIcon);
