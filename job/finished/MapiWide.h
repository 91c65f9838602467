// The wide Simple MAPI structures as the system declares them (MAPISendMailW
// takes them); MinGW's mapi.h has only the ANSI ones. The layout is the ANSI
// one with wide texts.
#pragma once

#include <windows.h>

#include <mapi.h>

struct MapiFileDescWide {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    PWSTR lpszPathName;
    PWSTR lpszFileName;
    PVOID lpFileType;
};
struct MapiRecipDescWide {
    ULONG ulReserved;
    ULONG ulRecipClass;
    PWSTR lpszName;
    PWSTR lpszAddress;
    ULONG ulEIDSize;
    PVOID lpEntryID;
};
struct MapiMessageWide {
    ULONG ulReserved;
    PWSTR lpszSubject;
    PWSTR lpszNoteText;
    PWSTR lpszMessageType;
    PWSTR lpszDateReceived;
    PWSTR lpszConversationID;
    FLAGS flFlags;
    MapiRecipDescWide* lpOriginator;
    ULONG nRecipCount;
    MapiRecipDescWide* lpRecips;
    ULONG nFileCount;
    MapiFileDescWide* lpFiles;
};
