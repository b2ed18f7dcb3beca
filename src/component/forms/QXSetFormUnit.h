// TQXSetForm: gives the input controls of its form the user's input-method name.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class TQXSetForm : public QObject
{
    Q_OBJECT
public:
    explicit TQXSetForm(QWidget *form);

    QString DataBaseName;

    /// Text edits get the name, number and date edits and grids none; controls with Tag 100 keep theirs.
    void SetImeNames(const QString &imeName);

private:
    QWidget *m_form;
};
