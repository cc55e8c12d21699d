#pragma once

class QWidget;

namespace CWAccessibleNames {

// Gives every button, label and group box under root that shows text and has no accessible name
// yet that text (without the '&' of a mnemonic) as its accessible name, so assistive tools and
// tests find each control by what it shows. Call it once the widgets exist.
void NameByText(QWidget& root);

} // namespace CWAccessibleNames
