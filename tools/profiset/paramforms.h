#pragma once
// The form units PARAMTETE, PARAMMODULE and INFOTETE: the user parameters of the current station row
// (a head's or a module's) as named values written back into its parameter bytes, and the identity of
// the head's GSD file with its Min_Slave_Intervall.
class HmiForm;
class SlaveRecord;

// Loads the three forms hidden, registers their tasks and binds their handlers.
bool InitParamForms();
void FreeParamForms();
HmiForm* ParamHeadForm();
HmiForm* ParamModuleForm();
HmiForm* InfoHeadForm();

// Makes the record the current station row and fills the form of its kind; the caller shows it.
void OpenParamForm(SlaveRecord& record);
// Fills the identity form for the current station row.
void OpenInfoForm();
