#pragma once

class Forma;
class QWidget;

// The fields of the licence form: one control for each stored column, named
// as the column's control, and the frames that lay them out.

// The field controls, their tips and the help of the restriction boxes, as
// controls of `forma`.
void CreaCamposLicencia(Forma& forma);

// The frames of fields, in two columns side by side when the form is wide
// enough, else the second under the first, in an area that scrolls only up
// and down. Each control a frame names, the fields' and the other ones',
// is a control of `forma` by then.
QWidget* CreaMarcosLicencia(Forma& forma);
