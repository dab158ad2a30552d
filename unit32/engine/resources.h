#pragma once
// The program's own resources, embedded with Qt's resource system under upper-case names:
// ":/forms/<NAME>" form descriptions, ":/forms/<NAME>MENU" menu templates, ":/forms/<NAME>ICO" icons,
// ":/bitmaps/<NAME>" bitmaps (the name without extension), ":/cursors/<NAME>" cursors (XPM pictures),
// ":/avi/<NAME>" AVI animations.
#include <QByteArray>
#include <optional>
#include <string>

std::optional<QByteArray> ProgramResource(const char* folder, const std::string& name);
