// SPDX-License-Identifier: MIT
#pragma once

class QUrl;

/// Hands a web address, a mail address or a document to the desktop, which opens it with the
/// program registered for it. Nothing is reported when nothing opens.
class ShellOpener
{
public:
    virtual ~ShellOpener() = default;
    virtual void open(const QUrl &target) = 0;
};

/// The real one: QDesktopServices::openUrl, its result not examined.
class QtShellOpener : public ShellOpener
{
public:
    void open(const QUrl &target) override;
};
