#pragma once

#include <QString>

// Web pages handed to the system browser.
namespace links {
inline const QString documentation = QStringLiteral("https://brantlow.app/metadata/docs");
inline const QString updates = QStringLiteral("https://brantlow.app/metadata/docs#updates");
inline const QString issues = QStringLiteral("https://brantlow.app/metadata/issues");
}  // namespace links
