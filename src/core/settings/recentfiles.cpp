// SPDX-License-Identifier: MIT
#include "recentfiles.h"

#include "core/platform/paths.h"
#include "core/settings/inifile.h"

namespace {

// Keeps a list of files with the latest first and stores it under numbered keys of one settings
// section. Reading and writing walk the same key numbers, so list position k and key File(k + 1)
// correspond.
const QString Section = QStringLiteral("RecentFiles");

QString keyOf(int k)
{
    return QStringLiteral("File%1").arg(k + 1);
}

} // namespace

void RecentFiles::add(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    // Taking out the old entry first means that re-adding a file to a full list pushes no other
    // file off its end.
    remove(fileName);
    m_files.prepend(fileName);
    while (m_files.size() > MaxCount)
        m_files.removeLast();
}

void RecentFiles::remove(const QString &fileName)
{
    m_files.removeIf([&](const QString &listed) { return isSameFile(listed, fileName); });
}

void RecentFiles::read(const TIniFile &ini)
{
    m_files.clear();
    for (int k = 0; k < MaxCount; ++k) {
        const QString file = ini.ReadString(Section, keyOf(k), QString());
        if (file.isEmpty())
            continue;
        const bool listed = std::any_of(m_files.cbegin(), m_files.cend(), [&](const QString &f) {
            return isSameFile(f, file);
        });
        if (!listed)
            m_files.append(file);
    }
}

void RecentFiles::write(TIniFile &ini) const
{
    // Goes past the list's end: with three files, File4 to File10 are compared with an empty
    // string.
    for (int k = 0; k < MaxCount; ++k) {
        const QString value = k < m_files.size() ? m_files.at(k) : QString();
        if (ini.ReadString(Section, keyOf(k), QString()) != value)
            ini.WriteString(Section, keyOf(k), value);
    }
}
