/*
 * Defines the program's entry point, which runs the Tessary application object.
 */
#include "gui/Tessary.h"

wxIMPLEMENT_APP(zel::Tessary);
