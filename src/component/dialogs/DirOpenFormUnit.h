// The folder chooser window: a folder list with the path of the chosen folder below it.
#pragma once

#include <QDialog>
#include <QListWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

/// A folder list in the old style: the current folder's ancestors from the root, the folder itself,
/// then its sub-folders. A double click opens a folder.
class TDirectoryListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget *parent = nullptr);
    QString Directory() const { return m_directory; }
    /// Lists the folder and selects it; false (nothing changes) when it is not a folder.
    bool SetDirectory(const QString &path);
    /// The full path of an item ('' for none).
    QString GetItemPath(int index) const;

signals:
    void Change();

private:
    QString m_directory;
};

class TDirOpenForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDirOpenForm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *DriveComboBox1 = nullptr;
    TDirectoryListBox *DirectoryListBox1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *button_ok = nullptr;
    QPushButton *button_close = nullptr;

public slots:
    void DirectoryListBox1Change();
    void DirectoryListBox1Click();
    void DriveComboBox1Change();
    void SpeedButton1Click();
    void button_okClick();
    void button_closeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void showSelectedPath();
};
