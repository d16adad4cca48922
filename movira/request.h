// The work behind the main window's two buttons: GENERARCSR makes an RSA
// private key and a certificate signing request with the OpenSSL tool of
// the working folder; SALIR ends the program. Both reach the window through
// the memory variable OWIN that MAIN keeps, and both run on the window's
// thread as the buttons' actions. They are
// not registered: only the buttons reach them.
#pragma once

#include "runtime/value.h"

namespace movira {

// GENERARCSR: no arguments, result NIL. Reads "cCuit", "cNombre",
// "cResponsable" and "nBytes" of the window in OWIN and, in this order:
//  - an empty CUIT, name or contact: a plain box ("FALTA ...") and the
//    focus on that field;
//  - a CUIT that, without its dashes, is not eleven digits (or is all
//    zeros) or whose check digit VALICUIT refuses: "ERROR EN CUIT", the
//    focus on "cCuit";
//  - a name or contact holding a character that cannot reach the request
//    exactly as typed (controls, Windows-1252 80-9F): "CARACTER NO ADMITIDO
//    EN ...", the focus on that field;
//  - a key file or request file of that name already in the working folder:
//    the stop box "YA EXISTE EL ARCHIVO <name>..." titled "MOVIRA", the
//    focus on "cNombre", so that no private key is ever overwritten;
// each refusal keeps the fields' contents and leaves both buttons enabled.
// Otherwise both buttons are disabled and the user confirms; on Yes the
// tool runs twice (key, then request), writing to fresh files of this
// request beside the final names ("<name>.<n>.tmp"), so that nothing it
// writes can replace a file another request made meanwhile. The request
// counts as made when both runs ended with exit code 0 and wrote their
// file; then each file takes its final name, only if nothing has that name
// at that moment. Made: the instructions box and "SE GENERO <request file>"
// on the message line. A run failed: the stop box "Error en la generación
// del archivo CSR" titled "MOVIRA". A name taken meanwhile: the box "YA
// EXISTE EL ARCHIVO <name>..." as above, the fields kept and both buttons
// enabled. Either way only this request's own files are removed, never a
// file of that name that was there before. On No nothing runs and nothing
// is shown. After a confirmation that did not end in a taken name the
// three text fields are emptied, both buttons enabled and the focus put on
// "cCuit". OWIN missing or not a window is a run-time error.
rt::Value GENERARCSR(const rt::Args& args);

// SALIR: releases the window in OWIN; for the main window this releases
// every window, closes every table and ends the process with exit code 0.
rt::Value SALIR(const rt::Args& args);

}  // namespace movira
