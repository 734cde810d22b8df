#pragma once

#include <QMainWindow>

struct AppContext;
class QPlainTextEdit;

// The text editor `Frmtextedit` ("文本编辑器") for text name files of the library.
class TextEditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum class SaveOutcome
    {
        NothingToSave,
        Saved,
        Cancelled,
        Failed
    };

    explicit TextEditorWindow(AppContext &context, QWidget *parent = nullptr);

    // Loads the file (an empty name starts a new one) and shows the editor. A file that cannot
    // be read is reported and the editor is not shown.
    bool openfile(const QString &filename);
    // "保存": writes the text when it was changed; a new file asks for its name first.
    SaveOutcome save();

    bool change() const { return m_change; }
    QString savepath() const { return m_savepath; }
    QString text() const;

signals:
    // A file was written; the import window lists the library again.
    void saved(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reset();

    AppContext &m_context;
    QPlainTextEdit *m_text = nullptr;
    QString m_savepath;
    bool m_change = false;
    bool m_loading = false;
};
