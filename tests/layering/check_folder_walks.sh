#!/usr/bin/env bash
# Every folder listing of the plug-in and the console tool goes through our own walk
# (corvel::folderscan). JUCE makes a string of every name the system returns, and a name that
# is not valid UTF-8 overflows that string's buffer: none of JUCE's walks may appear, neither
# the iterators, nor the File methods and components built on them, nor the system's own
# listing calls outside the walk itself. Usage: check_folder_walks.sh SRC_DIR TOOLS_DIR
set -euo pipefail
src=$1
tools=$2

# JUCE: its iterators; the File methods that list a folder (or delete, copy or change one
# entry by entry); the folder list and the components and choosers that show one; plug-in
# folder scans. The system: directory streams, scandir, tree walks, globbing.
juce_walks='\b(Ranged)?DirectoryIterator\b|\bDirectoryContentsList\b|\bFile(Tree|List)Component\b|\bFileChooser(DialogBox)?\b|\bFilenameComponent\b|\bFileSearchPath(ListComponent)?\b|\bPluginDirectoryScanner\b|\bsearchPathsForPlugins\b|\bfindChildFiles\b|\bgetNumberOfChildFiles\b|\bcontainsSubDirectories\b|\bdeleteRecursively\b|\bcopyDirectoryTo\b|\bsetReadOnly[[:space:]]*\([^)]*,[[:space:]]*true'
system_walks='\b(opendir|fdopendir|readdir|readdir_r|scandir|nftw|ftw|fts_open|glob)[[:space:]]*\(|\b(recursive_)?directory_iterator\b|\bremove_all\b'
# A look's override of JUCE's browser layout names the browser it is handed, and builds none.
browser_made='(^|[^[:alnum:]_])FileBrowserComponent([^&[:alnum:]_]|$)'
walk=core/platform/FolderScan.cpp

found=$( { (cd "$src" && grep -rnE "$juce_walks|$browser_made" . | sed 's|^\./|src/|')
           (cd "$src" && grep -rnE "$system_walks" . | sed 's|^\./|src/|' | grep -vF "src/$walk:")
           (cd "$tools" && grep -rnE "$juce_walks|$browser_made|$system_walks" . | sed 's|^\./|tools/|'); } || true)

if [ -n "$found" ]; then
    echo "Folder walks that are not ours (list folders with corvel::folderscan instead):"
    echo "$found"
    exit 1
fi

# The walk itself must still be the one that reads the folders, or this check guards nothing.
grep -q '::readdir (' "$src/$walk" \
    || { echo "src/$walk no longer reads folders itself"; exit 1; }
grep -q 'utf8::isValid (name, nameLength)' "$src/$walk" \
    || { echo "src/$walk no longer checks each name before JUCE sees it"; exit 1; }

echo "folder walks: the plug-in and the console tool list folders only through corvel::folderscan"
