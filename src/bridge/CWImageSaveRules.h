#pragma once

#include "bridge/CWWorkerRequests.h"

#include <string>
#include <utility>
#include <vector>

class QImage;

// The rules shared by every "Save ... to file" command of the windows: the four filters (PNG
// preselected), the extension appended when the chosen name lacks the filter's, and the encoder
// chosen by the name's extension.
namespace CWImageSaveRules {

constexpr int kPngFilter = 3;

// "Bitmap Files (*.bmp)", "JPEG Files (*.jpg)", "GIF Files (*.gif)", "PNG Files (*.png)" with
// their patterns, in this order.
const std::vector<std::pair<std::string, std::string>>& Filters();

// The save-file dialog of such a command: caption, default name, the four filters, PNG chosen.
CWDialogRequest SaveImageRequest(const std::string& caption, const std::string& defaultName);

// name with the filter's extension (".bmp", ".jpg", ".gif", ".png") appended unless name
// contains it anywhere (case-sensitive). A filter index out of range appends nothing.
std::string WithFilterExtension(const std::string& name, int filterIndex);

// Writes image under the encoder its extension names (CWImageFile); writes nothing and returns
// false for an unknown extension or a failed write.
bool Save(const QImage& image, const std::string& name);

} // namespace CWImageSaveRules
