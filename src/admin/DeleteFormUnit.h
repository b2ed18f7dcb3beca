// The old-data deletion window: four options, each asked once and run in one transaction; the window stays
// open so that another option can follow.
#pragma once

#include "QXBaseFormUnit.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class TQXThread;

class TDeleteDataForm : public TQXBaseForm
{
    Q_OBJECT
public:
    explicit TDeleteDataForm(QWidget *owner = nullptr);
    ~TDeleteDataForm() override;

    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *RadioButtons = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;
    TQXThread *QXThread = nullptr;

    /// The chosen option, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);

    void Button_okClick();
    void Button_CloseClick();

protected:
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent *key) override;

private:
    /// Runs one deletion with the busy window, then the pack; the outcome is told in a box of owner.
    void runDeletion(const std::function<void()> &work, QWidget *owner);
};
