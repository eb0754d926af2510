#pragma once
// The view settings kept between sessions, in a JSON file under the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config): varnok-visualizer/settings.json. A file that
// cannot be read as settings is ignored with one log line; values out of range are left
// at their defaults.

#include <string>
#include <vector>

#include "event_log.h"

#include "view_settings.h"

// The settings file's path; "" when neither XDG_CONFIG_HOME nor HOME is set.
std::string SettingsPath();

// The GUI's window layout file beside the settings file (imgui.ini); "" without one.
std::string LayoutPath(const std::string& settings_path);

// Reads the file into `settings` (fields absent or unusable keep their value). Returns
// false, with a message in `messages`, when the file exists but is damaged.
bool LoadSettings(const std::string& path, ViewSettings& settings, std::vector<LogMessage>& messages);

// Writes the settings, through a temporary file renamed over the old one, so that a
// crash or a full disk never leaves a half-written file. Returns false (with a message)
// when it could not.
bool SaveSettings(const std::string& path, const ViewSettings& settings, std::vector<LogMessage>& messages);

// The settings as the file holds them (to tell whether they changed since last saved).
std::string SettingsText(const ViewSettings& settings);
// Writes a text made by SettingsText as SaveSettings does.
bool SaveSettingsText(const std::string& path, const std::string& text, std::vector<LogMessage>& messages);
