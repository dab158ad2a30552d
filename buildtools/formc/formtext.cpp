/*
 * Turns form source text into a FormDescription and back. On the way in, FormParser splits the
 * text into lines and walks them with one cursor that its nested methods share: the header first,
 * then objects, each of which may hold a data block. On the way out, FormSourceText writes the
 * parts in an order the parser accepts. Both directions go through the same keyword tables for
 * numbers and short texts, so a field added to a table is read and written alike. Input that
 * breaks a rule ends the parse with an error rather than being repaired.
 */
#include "buildtools/formc/formtext.h"

#include <limits>
#include <type_traits>

namespace {

// A numeric field of the header or of an object record, by its source keyword.
template <typename Record>
struct NumberField {
  // The limits apply when a value is read; hex matters only when it is printed.
  const char* key;
  int64_t min, max;
  bool hex;
  int64_t (*get)(const Record&);
  void (*set)(Record&, int64_t);
};

// The accepted range comes from the member's own type, so an int16_t member takes -32768 to 32767
// and the setter's cast loses nothing. Changing a member's type in the record changes the range
// here too.
template <typename Record, auto Member>
NumberField<Record> Number(const char* key, bool hex = false) {
  using V = std::remove_cvref_t<decltype(std::declval<Record>().*Member)>;
  // Member is a template argument, so the lambdas capture nothing and convert to the plain
  // function pointers of NumberField.
  return {key,
          int64_t(std::numeric_limits<V>::min()),
          int64_t(std::numeric_limits<V>::max()),
          hex,
          [](const Record& r) { return int64_t(r.*Member); },
          [](Record& r, int64_t v) { r.*Member = V(v); }};
}

// Built on the first call and kept. The table order is also the order in which FormSourceText
// prints the fields. Version, caption, bounds, object-count and icon have their own branches in
// Parse.
const std::vector<NumberField<FormHeader>>& HeaderFields() {
  using H = FormHeader;
  static const std::vector<NumberField<H>> fields = {
      Number<H, &H::colour>("colour", true), Number<H, &H::hasCaption>("has-caption"),
      Number<H, &H::sizeable>("sizeable"),   Number<H, &H::systemMenu>("system-menu"),
      Number<H, &H::normal>("normal"),       Number<H, &H::dialog>("dialog"),
      Number<H, &H::mdiMain>("mdi-main"),    Number<H, &H::mdiChild>("mdi-child"),
      Number<H, &H::screenCentre>("screen-centre"), Number<H, &H::maximised>("maximised"),
      Number<H, &H::flags>("flags"),
  };
  return fields;
}

// These keywords also decide, through ExtendedKey, whether a header line creates the extended
// block.
const std::vector<NumberField<ExtendedFormBlock>>& ExtendedFields() {
  using E = ExtendedFormBlock;
  static const std::vector<NumberField<E>> fields = {
      Number<E, &E::minWidth>("min-width"),   Number<E, &E::maxWidth>("max-width"),
      Number<E, &E::minHeight>("min-height"), Number<E, &E::maxHeight>("max-height"),
      Number<E, &E::autoScroll>("auto-scroll"),
  };
  return fields;
}

// Fields of an object record. A keyword such as "flags" may also stand in the header table,
// because lines inside an object are looked up here and not there.
const std::vector<NumberField<AttributsFig>>& RecordFields() {
  using A = AttributsFig;
  static const std::vector<NumberField<A>> fields = {
      Number<A, &A::group>("group"),           Number<A, &A::style>("style"),
      Number<A, &A::foreColor>("fore", true),  Number<A, &A::penStyle>("pen-style"),
      Number<A, &A::penWidth>("pen-width"),    Number<A, &A::backColor>("back", true),
      Number<A, &A::filled>("filled"),         Number<A, &A::fontHeight>("font-height"),
      Number<A, &A::bold>("bold"),             Number<A, &A::italic>("italic"),
      Number<A, &A::underline>("underline"),   Number<A, &A::strikeout>("strikeout"),
      Number<A, &A::page>("page"),             Number<A, &A::pageCount>("page-count"),
      Number<A, &A::multiLine>("multi-line"),  Number<A, &A::optionA>("option-a"),
      Number<A, &A::optionB>("option-b"),      Number<A, &A::optionC>("option-c"),
      Number<A, &A::optionD>("option-d"),      Number<A, &A::align>("align"),
      Number<A, &A::optionE>("option-e"),      Number<A, &A::optionF>("option-f"),
      Number<A, &A::password>("password"),     Number<A, &A::angle>("angle"),
      Number<A, &A::flags>("flags"),           Number<A, &A::group2>("group2"),
  };
  return fields;
}

// A text member of the object record; capacity is the greatest length that Capped lets through.
struct TextField {
  const char* key;
  size_t capacity;
  std::string AttributsFig::*member;
};

const TextField kTextFields[] = {
    {"parent", 15, &AttributsFig::parent},
    {"text", 255, &AttributsFig::text},
    {"class", 10, &AttributsFig::runClass},
    {"font", 31, &AttributsFig::fontName},
    {"extra-text", 255, &AttributsFig::extraText},
    {"long-text", LongTextMaxLength, &AttributsFig::longText},
};

// Returns false, with nothing changed, when the keyword is not in the table, so callers can try
// one table after another in an else-if chain. A known keyword with a wrong count or a value out
// of range is an error, not a false.
template <typename Record>
bool SetNumber(const std::vector<NumberField<Record>>& fields, Record& r, const SourceLine& line) {
  for (const auto& f : fields) {
    if (line.tokens[0].text != f.key) continue;
    line.expectCount(2);
    f.set(r, line.integer(1, f.min, f.max));
    return true;
  }
  return false;
}

// With all set, zeros are printed too, as for the header; without it they are left out, which
// relies on a fresh record holding zero in those fields when the source is read again.
template <typename Record>
void PrintNumbers(std::string& out, const std::vector<NumberField<Record>>& fields, const Record& r,
                  const char* indent, bool all) {
  for (const auto& f : fields) {
    int64_t v = f.get(r);
    if (!all && v == 0) continue;
    out += indent + std::string(f.key) + " " + (f.hex ? HexNumber(uint32_t(v)) : std::to_string(v)) + "\n";
  }
}

// Two digits a byte, high half first: 0x3C gives digits[3] and digits[12], "3C". The uint8_t casts
// keep a char above 127 from becoming a negative index.
std::string HexBytes(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (char c : bytes) s += digits[uint8_t(c) >> 4], s += digits[uint8_t(c) & 15];
  return s;
}

// Joins the words after the keyword before pairing digits, so blanks may fall anywhere: "0 A1 B"
// becomes "0A1B", the bytes 0x0A and 0x1B. No words at all give an empty string.
std::string BytesOfHex(const SourceLine& line) {
  std::string hex;
  for (size_t i = 1; i < line.tokens.size(); ++i) hex += line.word(i);
  if (hex.size() % 2) line.fail("odd number of hexadecimal digits");
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto digit = [&](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      // fail does not return, so the lambda needs no value here.
      line.fail("'" + std::string(1, c) + "' is not a hexadecimal digit");
    };
    bytes += char(digit(hex[i]) * 16 + digit(hex[i + 1]));
  }
  return bytes;
}

// Parses one source, once. Each nested method consumes lines up to and including its own "end", so
// its caller carries on with the line after it.
class FormParser {
public:
  FormParser(std::string_view text, const std::function<std::string(const std::string&)>& readFile)
      : lines_(ReadSourceLines(text)), readFile_(readFile) {}

  FormDescription Parse() {
    // Stands in only until a version line is read; a source without one is refused at the end.
    // Objects are checked against the version known so far, and a version line after the first
    // object fails as a late header field.
    int version = 3;
    bool versionSeen = false;
    while (pos_ < lines_.size()) {
      const SourceLine& line = lines_[pos_++];
      const std::string& key = line.word(0);
      if (key == "object") {
        if (!HasObjectRecords(version)) line.fail("version " + std::to_string(version) + " holds no objects");
        ParseObject(line);
      } else if (!form_.objects.empty()) {
        line.fail("header field '" + key + "' after the first object");
      } else if (key == "version") {
        line.expectCount(2);
        version = int(line.integer(1, 0, 9));
        versionSeen = true;
        // The description carries the version inside its signature: version 3 gives "QL-Visu
        // Win3". FormSourceText gets the number back with VersionOf.
        form_.header.signature = "QL-Visu Win" + std::to_string(version);
      } else if (key == "caption") {
        line.expectCount(2);
        form_.header.caption = Capped(line, line.ansi(1), 50);
      } else if (key == "bounds") {
        line.expectCount(5);
        // The limits given to integer are those of int16_t, so the casts cannot wrap.
        form_.header.left = int16_t(line.integer(1, INT16_MIN, INT16_MAX));
        form_.header.top = int16_t(line.integer(2, INT16_MIN, INT16_MAX));
        form_.header.right = int16_t(line.integer(3, INT16_MIN, INT16_MAX));
        form_.header.bottom = int16_t(line.integer(4, INT16_MIN, INT16_MAX));
      } else if (key == "object-count") {
        line.expectCount(2);
        form_.header.objectCount = int16_t(line.integer(1, INT16_MIN, INT16_MAX));
      } else if (key == "icon") {
        line.expectCount(2);
        // The name must be quoted; a bare word is refused before readFile_ is called.
        if (!line.tokens[1].quoted) line.fail("a quoted file name is missing");
        Extended().icon = readFile_(line.tokens[1].text);
        if (Extended().icon.size() > ExtendedIconSize) line.fail("icon larger than 2238 bytes");
      } else if (SetNumber(HeaderFields(), form_.header, line)) {
      } else if (ExtendedKey(key)) {
        // ExtendedKey has already matched the keyword, so Extended() creates the block just for a
        // field that belongs in it.
        SetNumber(ExtendedFields(), Extended(), line);
      } else {
        line.fail("unknown header field '" + key + "'");
      }
    }
    if (!versionSeen) throw SourceError(0, "the source names no version");
    // These checks wait for the end because extended fields may come before the version line. From
    // version 7 on the block exists even when the source names none of its fields; below 7, having
    // one is an error.
    if (version >= 7 && !form_.extended) form_.extended.emplace();
    if (version < 7 && form_.extended) throw SourceError(0, "only version 7 and above have an extended block");
    return form_;
  }

private:
  static bool ExtendedKey(const std::string& key) {
    for (const auto& f : ExtendedFields())
      if (key == f.key) return true;
    return false;
  }

  // Creates the block on first use, so its mere presence tells Parse that the source named an
  // extended field or an icon.
  ExtendedFormBlock& Extended() {
    if (!form_.extended) form_.extended.emplace();
    return *form_.extended;
  }

  // Fails on a text that is too long instead of cutting it. The length is that of the converted
  // ANSI text, not of the source line.
  static std::string Capped(const SourceLine& line, std::string s, size_t capacity) {
    if (s.size() > capacity)
      line.fail("text of " + std::to_string(s.size()) + " characters, at most " + std::to_string(capacity));
    return s;
  }

  // Reads one object, from its head line to its "end". The kind is known from the head, so lines
  // that suit only some kinds can be refused at once, while checks that depend on the run-time
  // class wait until the whole object is read.
  void ParseObject(const SourceLine& head) {
    head.expectCount(3);
    FormObject object;
    AttributsFig& r = object.record;
    const std::string& kind = head.word(1);
    int code = ObjectKindFromName(kind);
    // A kind is a name or, failing that, a number from 0 to 255. FormSourceText writes the number
    // for a kind that has no name.
    r.kind = uint8_t(code >= 0 ? code : head.integer(1, 0, 255));
    r.name = Capped(head, head.ansi(2), 15);
    bool ended = false;
    while (!ended && pos_ < lines_.size()) {
      const SourceLine& line = lines_[pos_++];
      const std::string& key = line.word(0);
      if (key == "end") {
        line.expectCount(1);
        ended = true;
      } else if (key == "bounds") {
        line.expectCount(5);
        r.left = int16_t(line.integer(1, INT16_MIN, INT16_MAX));
        r.top = int16_t(line.integer(2, INT16_MIN, INT16_MAX));
        r.right = int16_t(line.integer(3, INT16_MIN, INT16_MAX));
        r.bottom = int16_t(line.integer(4, INT16_MIN, INT16_MAX));
      } else if (key == "point" || key == "poly-tail") {
        if (r.kind != KindPolyLine && r.kind != KindPolyGon) line.fail("only PolyLine and PolyGon have points");
        // The block comes into being with the first point or tail line, in whichever order they
        // stand.
        if (!object.poly) object.poly.emplace();
        line.expectCount(3);
        if (key == "poly-tail") {
          object.poly->tail = {uint16_t(line.integer(1, 0, 65535)), uint16_t(line.integer(2, 0, 65535))};
        } else {
          // Tested before the store, so count never indexes past the end of points.
          if (object.poly->count == PolyPointCapacity) line.fail("more than 100 points");
          object.poly->points[object.poly->count++] = {int32_t(line.integer(1, INT32_MIN, INT32_MAX)),
                                                      int32_t(line.integer(2, INT32_MIN, INT32_MAX))};
        }
      } else if (key == "class-id" || key == "ole-state") {
        if (r.kind != KindActiveX) line.fail("only ActiveX objects have '" + key + "'");
        if (!object.activeX) object.activeX.emplace();
        if (key == "class-id") {
          line.expectCount(2);
          object.activeX->classId = Capped(line, line.ansi(1), 255);
        } else {
          object.activeX->state = BytesOfHex(line);
        }
      } else if (key == "data") {
        line.expectCount(1);
        // ParseData takes the block's own "end", so the next "end" seen here closes the object.
        // The class must already be set, since it selects the fields that data may hold.
        object.component = ParseData(line, r.runClass);
      } else if (SetNumber(RecordFields(), r, line)) {
      } else if (!SetText(r, line)) {
        line.fail("unknown object field '" + key + "'");
      }
    }
    // Reported at the object's head line, because the input has run out and no later line is to
    // blame.
    if (!ended) head.fail("object without its 'end'");
    // An object whose class needs stream data must have a class with a known schema, even when the
    // source gives no data block for it.
    if (CarriesComponentData(r) && !FindComponentSchema(r.runClass))
      head.fail("run-time class '" + r.runClass + "' has no known stream layout");
    if (object.component && !CarriesComponentData(r)) head.fail("'data' needs a run-time class");
    form_.objects.push_back(std::move(object));
  }

  // The text counterpart of SetNumber, with the same meaning of false: the keyword is not in the
  // table.
  static bool SetText(AttributsFig& r, const SourceLine& line) {
    for (const auto& f : kTextFields) {
      if (line.tokens[0].text != f.key) continue;
      line.expectCount(2);
      r.*f.member = Capped(line, line.ansi(1), f.capacity);
      return true;
    }
    return false;
  }

  // Reads field lines in any order up to "end", checking each against the schema of runClass.
  // Fields that are not named keep what ComponentData gave them at construction.
  ComponentData ParseData(const SourceLine& head, const std::string& runClass) {
    const ComponentSchema* schema = FindComponentSchema(runClass);
    if (!schema) head.fail("'data' before a run-time class with a known stream layout");
    ComponentData data(*schema);
    while (pos_ < lines_.size()) {
      const SourceLine& line = lines_[pos_++];
      const std::string& key = line.word(0);
      if (key == "end") {
        line.expectCount(1);
        return data;
      }
      int index = data.fieldIndex(key);
      if (index < 0) line.fail(std::string(schema->className) + " has no field '" + key + "'");
      // The index from fieldIndex also selects the field's type and size in the schema.
      const FieldSpec& f = schema->fields[size_t(index)];
      switch (f.type) {
        case FieldType::U8: line.expectCount(2); data.set(key, line.integer(1, 0, 255)); break;
        case FieldType::I16: line.expectCount(2); data.set(key, line.integer(1, INT16_MIN, INT16_MAX)); break;
        case FieldType::I32: line.expectCount(2); data.set(key, line.integer(1, INT32_MIN, INT32_MAX)); break;
        case FieldType::ShortString: line.expectCount(2); data.set(key, Capped(line, line.ansi(1), f.size)); break;
        // One line holds the whole list, one token a string; a line with just the field name gives
        // an empty list.
        case FieldType::StringList: {
          std::vector<std::string> items;
          for (size_t i = 1; i < line.tokens.size(); ++i) items.push_back(Capped(line, line.ansi(i), 255));
          data.set(key, std::move(items));
          break;
        }
        case FieldType::Bytes: {
          // The count must be exact: a field of size 4 needs five tokens, the name and four
          // numbers. Unlike ole-state, the bytes are separate numbers.
          line.expectCount(size_t(f.size) + 1);
          std::string bytes;
          for (size_t i = 1; i <= f.size; ++i) bytes += char(line.integer(i, 0, 255));
          data.set(key, std::move(bytes));
          break;
        }
        case FieldType::Real48: line.expectCount(2); data.set(key, line.real(1)); break;
      }
    }
    head.fail("'data' without its 'end'");
  }

  // Filled by the constructor and not resized afterwards, so the references to lines held across
  // nested calls stay valid.
  std::vector<SourceLine> lines_;
  // Index of the next unread line, shared by Parse, ParseObject and ParseData.
  size_t pos_ = 0;
  // A reference, so the caller's function must outlive the parser.
  const std::function<std::string(const std::string&)>& readFile_;
  FormDescription form_;
};

// Writes each field of the schema, zeros and empty texts included, unlike the object record, whose
// zero fields are left out.
void PrintData(std::string& out, const ComponentData& data) {
  out += "  data\n";
  const auto& fields = data.schema().fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldSpec& f = fields[i];
    // Values lie in the same order as the schema's fields, so one index serves both.
    const FieldValue& v = data.values()[i];
    out += "    " + std::string(f.name);
    switch (f.type) {
      case FieldType::U8: case FieldType::I16: case FieldType::I32:
        out += " " + std::to_string(std::get<int64_t>(v));
        break;
      case FieldType::ShortString: out += " " + QuoteAnsi(std::get<std::string>(v)); break;
      case FieldType::StringList:
        for (const auto& s : std::get<std::vector<std::string>>(v)) out += " " + QuoteAnsi(s);
        break;
      case FieldType::Bytes:
        // Without the cast, a byte such as 0xFF could print as -1, which ParseData refuses.
        for (char c : std::get<std::string>(v)) out += " " + std::to_string(uint8_t(c));
        break;
      case FieldType::Real48: out += " " + RealText(std::get<double>(v)); break;
    }
    out += "\n";
  }
  out += "  end\n";
}

}  // namespace

FormDescription ParseFormSource(std::string_view text,
                                const std::function<std::string(const std::string&)>& readFile) {
  return FormParser(text, readFile).Parse();
}

// The header goes out before the objects because Parse refuses header fields after the first one.
// writeIcon is called at most once, and not at all for an icon that is empty or holds nothing but
// zero bytes.
std::string FormSourceText(const FormDescription& form,
                           const std::function<std::string(const std::string&)>& writeIcon) {
  const FormHeader& h = form.header;
  int version = FormHeader::VersionOf(h.signature);
  std::string out = "version " + std::to_string(version) + "\n";
  out += "caption " + QuoteAnsi(h.caption) + "\n";
  out += "bounds " + std::to_string(h.left) + " " + std::to_string(h.top) + " " + std::to_string(h.right) + " " +
         std::to_string(h.bottom) + "\n";
  PrintNumbers(out, HeaderFields(), h, "", true);
  // Printed just for versions without object records, where no object lines follow.
  if (!HasObjectRecords(version)) out += "object-count " + std::to_string(h.objectCount) + "\n";
  if (form.extended) {
    PrintNumbers(out, ExtendedFields(), *form.extended, "", true);
    if (form.extended->icon.find_first_not_of('\0') != std::string::npos) {
      std::string icon = form.extended->icon;
      // Cuts the zero bytes at the end: 01 00 02 00 00 becomes 01 00 02, with the inner zero kept.
      // The test above guarantees that a nonzero byte is found.
      icon.erase(icon.find_last_not_of('\0') + 1);
      out += "icon \"" + writeIcon(icon) + "\"\n";
    }
  }
  for (const FormObject& object : form.objects) {
    const AttributsFig& r = object.record;
    std::string_view kind = ObjectKindName(r.kind);
    out += "\nobject " + (kind.empty() ? std::to_string(r.kind) : std::string(kind)) + " " + QuoteAnsi(r.name) + "\n";
    // The texts come before the data block, since ParseData needs the class to be known by then.
    for (const auto& f : kTextFields)
      if (!(r.*f.member).empty()) out += "  " + std::string(f.key) + " " + QuoteAnsi(r.*f.member) + "\n";
    if (r.left || r.top || r.right || r.bottom)
      out += "  bounds " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
             " " + std::to_string(r.bottom) + "\n";
    PrintNumbers(out, RecordFields(), r, "  ", false);
    if (object.poly) {
      for (size_t i = 0; i < object.poly->count; ++i)
        out += "  point " + std::to_string(object.poly->points[i][0]) + " " +
               std::to_string(object.poly->points[i][1]) + "\n";
      if (object.poly->tail[0] || object.poly->tail[1])
        out += "  poly-tail " + std::to_string(object.poly->tail[0]) + " " + std::to_string(object.poly->tail[1]) + "\n";
    }
    if (object.activeX) {
      // Written even when empty, so that reading the source creates the ActiveX block again.
      out += "  class-id " + QuoteAnsi(object.activeX->classId) + "\n";
      if (!object.activeX->state.empty()) out += "  ole-state " + HexBytes(object.activeX->state) + "\n";
    }
    if (object.component) PrintData(out, *object.component);
    out += "end\n";
  }
  return out;
}
