// The attachment list, one class for the four members: the attachments of one owner (an employee or a charge
// item) in a grid, added and edited in the edit window, deleted with their stored copy, viewed and exported.
//
// Use: ShowAttachmentList(kind, owner code, owner name, owner record id, rights) from the owner's list window;
// the add right of rights governs 新增, 编辑 and 删除.
#pragma once

#include "QXAppPopFormUnit.h"
#include "QXAttachmentUnit.h"
#include "QXFunTypes.h"

class TQX3DLabel;

class TSelectAttachmentForm : public TQXAppPopForm
{
    Q_OBJECT
public:
    explicit TSelectAttachmentForm(TAttachmentKind kind, QWidget *owner = nullptr);
    ~TSelectAttachmentForm() override;

    const TAttachmentKind Kind;

    TQX3DLabel *Label_Header = nullptr;

    /// Set by the opener before the show.
    QString OwnerCode;
    QString OwnerName;
    QString OwnerRecordID;
    /// Item members: the captions of the item's code and name ('' takes them from FieldCaptions).
    QString OwnerCodeCaption;
    QString OwnerNameCaption;

    /// The header text the list shows and hands to the edit window.
    QString HeaderText() const;

    void button_addClick() override;
    void button_editClick() override;
    void button_findClick();
    void DBGridDblClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void openEditWindow(bool adding);
    void openList();
};

/// Shows the list of one owner's attachments modally and frees it.
void ShowAttachmentList(TAttachmentKind kind, const QString &ownerCode, const QString &ownerName,
                        const QString &ownerRecordId, const TProgramRights &rights);
