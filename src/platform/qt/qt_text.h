// The program's texts on Qt: its strings hold Latin-1 (templates, tile and class names), and its
// columns of numbers line up only in a fixed-pitch font.
#pragma once

#include <string>

#include <QFont>
#include <QFontDatabase>
#include <QString>

namespace platform {

inline QString qtString(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string latin1String(const QString& s) { return s.toLatin1().toStdString(); }

inline QFont fixedPitchFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

}  // namespace platform
