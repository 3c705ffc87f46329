// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Find, replace, the count and list of matches, and the marks on the matches
// in view, over one editor's text; the editor's search calls come here. Not
// part of the editor's interface.
#include "editor/texteditor.h"

#include <memory>

namespace editordetail {

class EditorControl;
struct MatchMarks;

class EditorSearch {
public:
    using FindResult = TextEditor::FindResult;
    using MatchCount = TextEditor::MatchCount;
    using MatchList = TextEditor::MatchList;
    using Progress = TextEditor::Progress;
    using ReplaceResult = TextEditor::ReplaceResult;
    using ReplaceStatus = TextEditor::ReplaceStatus;
    using ReplaceStep = TextEditor::ReplaceStep;
    using SearchOptions = TextEditor::SearchOptions;
    using SearchProblem = TextEditor::SearchProblem;

    explicit EditorSearch(TextEditor& editor);
    ~EditorSearch();
    EditorSearch(const EditorSearch&) = delete;
    EditorSearch& operator=(const EditorSearch&) = delete;

    FindResult findForward(const QString& text, const SearchOptions& options, const Progress& progress);
    ReplaceResult replaceText(const QString& text, const QString& with, const SearchOptions& options,
                              ReplaceStep step, const Progress& progress);
    Expected<MatchCount, SearchProblem> countMatches(const QString& text, const SearchOptions& options,
                                                     const Progress& progress);
    Expected<MatchList, SearchProblem> listMatches(const QString& text, const SearchOptions& options, int limit,
                                                   const Progress& progress);
    void highlightBytes(qint64 start, qint64 end);
    // The caret or the highlight was put somewhere: an empty match found
    // there last is no longer where the next search starts past.
    void forgetEmptyMatch() { emptyMatchAt_ = -1; }

    void setMatchMarks(const QString& text, const SearchOptions& options);
    bool hasMatchMarks() const;
    std::vector<std::pair<qint64, qint64>> matchMarks() const;

private:
    void highlightFound(long start, long end);
    void refreshMatchMarks();

    TextEditor& editor_;
    EditorControl& control_;
    long emptyMatchAt_ = -1;   // an empty match found last, where the caret stays
    std::unique_ptr<MatchMarks> marks_;
};

}  // namespace editordetail
