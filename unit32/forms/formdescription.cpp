/*
 * Turns the bytes of a form into a FormDescription and back. Both directions follow one order:
 * header, extended block from version 7, then for each object its record, its ActiveX or point
 * data, and its component data. Nothing in the stream marks where a part begins, so each step
 * relies on the one before having taken exactly its own bytes, and a change to one direction needs
 * the same change in the other.
 */
#include "unit32/forms/formdescription.h"

bool HasObjectRecords(int version) { return version >= 3 && version <= 7; }

// ReadFigRecord must have filled the record first, since both the kind and the class name decide
// whether more bytes follow.
bool CarriesComponentData(const AttributsFig& record) {
  return record.kind != KindActiveX && !record.runClass.empty();
}

FormDescription ParseFormDescription(std::span<const uint8_t> bytes) {
  FormDescription form;
  FormReader in(bytes);
  ReadFormHeader(in, form.header);
  if (form.header.version >= 7) {
    form.extended.emplace();
    // Has to run before the object loop: it replaces objectCount and flags, which in these
    // versions ReadFormHeader took from the bytes of minWidth.
    ReadExtendedBlock(in, form.header, *form.extended);
  }
  if (HasObjectRecords(form.header.version)) {
    // A zero or negative count reads no objects, and the end check below then rejects whatever
    // bytes are left.
    for (int i = 0; i < form.header.objectCount; ++i) {
      FormObject object;
      ReadFigRecord(in, form.header, object.record);
      if (object.record.kind == KindActiveX) {
        object.activeX.emplace();
        ReadActiveXData(in, *object.activeX);
      } else if (object.record.kind == KindPolyLine || object.record.kind == KindPolyGon) {
        object.poly.emplace();
        ReadPolyPoints(in, *object.poly);
      }
      if (CarriesComponentData(object.record)) {
        const ComponentSchema* schema = FindComponentSchema(object.record.runClass);
        // Without a layout the length of the data is unknown, so the start of the next record
        // cannot be found.
        if (!schema) throw FormStreamError("run-time class " + object.record.runClass + " has no known stream layout");
        object.component = ReadComponentData(in, *schema);
      }
      form.objects.push_back(std::move(object));
    }
  }
  if (!in.atEnd())
    throw FormStreamError(std::to_string(in.remaining()) + " bytes after the end of the description");
  return form;
}

std::vector<uint8_t> WriteFormDescription(const FormDescription& form) {
  FormHeader header = form.header;
  // The version comes from the signature text and not from header.version, so a form changes
  // version through the last character of its signature.
  int version = FormHeader::VersionOf(header.signature);
  if (HasObjectRecords(version)) {
    if (form.objects.size() > size_t(INT16_MAX)) throw FormStreamError("too many objects");
    header.objectCount = int16_t(form.objects.size());
  } else if (!form.objects.empty()) {
    throw FormStreamError("version " + std::to_string(version) + " holds no object records");
  }
  FormWriter out;
  WriteFormHeader(out, header);
  // Gets the local header copy, because from version 7 the object count is written at the end of
  // this block.
  if (version >= 7) WriteExtendedBlock(out, header, form.extended ? *form.extended : ExtendedFormBlock());
  for (const FormObject& object : form.objects) {
    WriteFigRecord(out, version, object.record);
    if (object.record.kind == KindActiveX) WriteActiveXData(out, object.activeX ? *object.activeX : ActiveXData());
    if (object.record.kind == KindPolyLine || object.record.kind == KindPolyGon)
      WritePolyPoints(out, object.poly ? *object.poly : PolyPoints());
    if (CarriesComponentData(object.record)) {
      const ComponentSchema* schema = FindComponentSchema(object.record.runClass);
      if (!schema) throw FormStreamError("run-time class " + object.record.runClass + " has no known stream layout");
      WriteComponentData(out, object.component ? *object.component : ComponentData(*schema));
    }
  }
  return out.data();
}
