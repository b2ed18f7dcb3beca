// The radio-choice window: one option out of a list, returned 1-based in SelectedItem.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QFrame;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

/// A group of radio buttons addressed by item index, as the old radio group.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget *parent = nullptr);
    QStringList Items() const { return m_items; }
    void SetItems(const QStringList &items);
    void AddItem(const QString &item);
    int Count() const { return m_items.size(); }
    /// The checked item, -1 for none.
    int ItemIndex() const;
    /// Checks an item; -1 (or an index out of range) clears the choice.
    void SetItemIndex(int index);
    QRadioButton *Button(int index) const;

private:
    QStringList m_items;
    QButtonGroup *m_group = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

/// The radio group's height for a number of items when the window is shown (-1: keep it).
int SelectItemGroupHeight(int itemCount);

class TSelectItemForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectItemForm(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    TRadioGroup *RadioGroup = nullptr;
    QFrame *Panel2 = nullptr;
    QPushButton *Button_ok = nullptr;

    /// The chosen option, 1-based; 0 until one is confirmed.
    int SelectedItem = 0;

    /// Resizes the window's client area, keeping the button panel at the bottom.
    void SetClientHeight(int height);

public slots:
    void Button_okClick();

protected:
    TSelectItemForm(QWidget *parent, Qt::WindowFlags flags, int clientHeight, const QRect &groupRect);
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls(int clientHeight, const QRect &groupRect);
};
