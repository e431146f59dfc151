// SPDX-License-Identifier: MIT
#include "deferredicon.h"

#include <QFileInfo>
#include <QIconEngine>

namespace {

/// Hands every request to QIcon(fileName), made at the first request that needs the picture.
class DeferredIconEngine final : public QIconEngine
{
public:
    explicit DeferredIconEngine(const QString &fileName)
        : m_fileName(fileName)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QPixmap
    scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // `size` is in device pixels here; QIcon::pixmap takes it in logical ones.
        return icon().pixmap(size / scale, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    bool isNull() override
    {
        // Answered without reading the picture: an icon of an existing file is not null.
        return m_loaded ? m_icon.isNull() : !QFileInfo::exists(m_fileName);
    }

    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon &icon()
    {
        if (!m_loaded) {
            m_icon = QIcon(m_fileName);
            m_loaded = true;
        }
        return m_icon;
    }

    QString m_fileName;
    QIcon m_icon;
    bool m_loaded = false;
};

} // namespace

QIcon deferredIcon(const QString &fileName)
{
    return QIcon(new DeferredIconEngine(fileName));
}
