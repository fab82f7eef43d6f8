#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>

#include "platform/ui/TableViewCell.h"

class QVMyFavoritesCellDelegate;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace platform::ui

// A 154-point row of one kind: a coloured kind label, a picture, the titles of the kind's first three
// items (lines under the first and second when the next one shows) and "更多". In exam mode the label
// follows QVExamNewsTool (colour and picture by row, a long kind name widens the label); in favourites
// mode the kind ("news", "weibo", "notice") picks the label and picture and the items show their
// "moduleTitle". Without items the second line says there is nothing.
class QVMyFavoritesCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 154;
    static constexpr int kFirstLineTag = 1001;
    static constexpr int kSecondLineTag = 1002;

    explicit QVMyFavoritesCell(const QString &reuseIdentifier = QStringLiteral("QVMyFavoritesCell"),
                               QWidget *parent = nullptr);
    ~QVMyFavoritesCell() override;

    QVMyFavoritesCellDelegate *delegate() const { return m_delegate; }
    // Not owned; `owner` is the object the delegate lives in, so a gone owner is not called.
    void setDelegate(QVMyFavoritesCellDelegate *delegate, QObject *owner);

    platform::ui::Label *favoriteTypeLabel() const { return m_favoriteTypeLabel; }
    platform::ui::ImageView *descImageView() const { return m_descImageView; }
    platform::ui::View *contentDataView() const { return m_contentDataView; }
    QList<platform::ui::Button *> dataButtons() const { return m_dataButtons; }
    platform::ui::Button *moreButton() const { return m_moreButton; }
    QString dataType() const { return m_dataType; }
    QVariantList data() const { return m_data; }
    // The picture's name last set.
    QString pictureName() const { return m_pictureName; }

    void addLine();
    void setViewWithExaminationDataType(const QString &dataType, const QString &typeDesc,
                                        const QVariantList &data, qint64 rowIndex);
    void setViewWithDataType(const QString &dataType, const QVariantList &data);

    void dataButtonPressed(platform::ui::Button *button);
    void moreButtonPressed();

private:
    void fillButtons(const char *titleKey);
    void setPicture(const QString &name);

    QVMyFavoritesCellDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
    platform::ui::Label *m_favoriteTypeLabel = nullptr;
    platform::ui::ImageView *m_descImageView = nullptr;
    platform::ui::View *m_contentDataView = nullptr;
    QList<platform::ui::Button *> m_dataButtons;
    platform::ui::Button *m_moreButton = nullptr;
    QString m_dataType;
    QVariantList m_data;
    QString m_pictureName;
    bool m_linesAdded = false;
};
