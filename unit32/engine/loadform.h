#pragma once
// Building forms from their descriptions.
#include <string>
#include <vector>

class FormReader;
class HmiForm;
class HmiObject;
class QWidget;
struct AttributsFig;
struct FormHeader;

// Builds the form from the description Name: the program's resource of that name, else "<name>.Syn"
// from the program's archive or the disk (the configuration tools also look in the Pascal system's
// Syno folder). Creates the form when it is nullptr, else rebuilds it. False when no description exists.
bool LoadForm(const std::string& name, int reserved, HmiForm*& form);
// Applies a header to the form, creating it when it is nullptr.
bool BuildForm(const FormHeader& header, HmiForm*& form);
// Creates the figure or control of one record and places it on the form.
HmiObject* CreateObject(FormReader& in, const AttributsFig& record, HmiForm* form, const std::string& formName);
// Where an object naming that parent is placed: the windowed object of that name (depth first) or the
// container itself when the name is empty or the container holds no windowed object; nullptr otherwise.
QWidget* FindFormObject(QWidget* container, const std::string& name);
// Links objects with the same non-zero group number (then group 2) into chains, in creation order.
void ChainRadioGroups(const std::vector<HmiObject*>& objectsInCreationOrder);

// True while a form is being loaded.
extern bool FormLoading;
