/*
 * Holds the shared selection state, which starts as no node selected.
 */
#include "ide/tree/treeselection.h"

uint8_t SelectedNodeKind = NodeNone;
std::string SelectedNodeName;
