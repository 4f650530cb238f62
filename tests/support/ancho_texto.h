#pragma once

class QLineEdit;

// The width a line edit gives its text, inside its frame and margins, as
// its style lays it out.
int AnchoDelTexto(const QLineEdit& caja);
