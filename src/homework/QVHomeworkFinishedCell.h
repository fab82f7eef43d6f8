#pragma once

#include <QPointer>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

class QVPreviewImageView;
class ZRMyViewController;

// A row of the homework detail's lists: a child's submission (kind 0: the child's picture, name, time,
// text at the full width and the handed-in picture) or a comment (any other kind: the author's picture,
// name, time and the text beside the picture).
class QVHomeworkFinishedCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kHeadSide = 35;
    static constexpr const char *kPlaceholderImage = "defaultUserImage";

    explicit QVHomeworkFinishedCell(const QString &reuseIdentifier = QStringLiteral("QVHomeworkFinishedCell"),
                                    QWidget *parent = nullptr);
    ~QVHomeworkFinishedCell() override;

    void setViewWithDictionary(const QVariantMap &data, int dataType);
    // The avatar's action: nothing.
    void userHeadPressed();

    ZRMyViewController *pViewController() const { return m_pViewController; }
    void setPViewController(ZRMyViewController *controller);
    // The avatar address last loaded.
    QString headUrl() const { return m_headUrl; }

    platform::ui::Button *userHead() const { return m_userHead; }
    platform::ui::Label *userName() const { return m_userName; }
    platform::ui::Label *createTime() const { return m_createTime; }
    platform::ui::Label *contentLab() const { return m_contentLab; }
    QVPreviewImageView *contentImageView() const { return m_contentImageView; }

private:
    QPointer<ZRMyViewController> m_pViewController;
    QString m_headUrl;
    platform::ui::Button *m_userHead = nullptr;
    platform::ui::Label *m_userName = nullptr;
    platform::ui::Label *m_createTime = nullptr;
    platform::ui::Label *m_contentLab = nullptr;
    QVPreviewImageView *m_contentImageView = nullptr;
};
