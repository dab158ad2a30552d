#pragma once
// The print layout window CARTOUCHE: left and top margins and the title block's height and place over
// a sample page, saved to the project's Prints/Cartouche.Cfg; on closing after a change it offers to
// save.
class HmiForm;
class PageSample;

// Loads the form hidden and registers its task; false when the form is missing.
bool InitTitleBlockForm();
void FreeTitleBlockForm();
HmiForm* TitleBlockForm();
// The sample page, once the window has opened.
PageSample* TitleBlockPage();
