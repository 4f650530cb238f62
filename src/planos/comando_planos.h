#pragma once

struct ContextoComando;

// "licencias planos --tipo licencias|denegaciones --desde DD-MM-AAAA
// --hasta DD-MM-AAAA [--planos DIR]": the run of the panel's "Generar",
// without a display, for scheduled exports. The files are written in the
// current folder and copied into DIR (else the workstation's folder); the
// messages of the run go to standard output, failures and files without data
// to standard error. Exits 0 when every file was written and copied, 3 when
// they were but the range held no application for any of them, 1 when one
// was not, 2 for a wrong command line (a reversed range among them).
int ComandoPlanos(ContextoComando& contexto);
