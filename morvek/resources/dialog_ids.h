/*
 * Gives each settings dialog's controls their numbers, so that template and code refer to the same
 * control. Fields and buttons take a block of a hundred per dialog, from 200 to 800, while the
 * static texts of all dialogs share one run from 901 to 932. The namespaces let a name such as
 * kInclude recur with another value, so a file should use the one of its own dialog.
 */
#pragma once
// The control ids of the settings dialogs, one namespace per dialog, named once for the
// template (morvek/resources/*_dlg.cpp), the dialog class (morvek/dialogs/*_dlg.cpp) and its
// test. OK, Cancel and Help are ui::kIdOk, ui::kIdCancel and ui::kIdHelp. "...Text" ids are
// the static texts that are enabled with their fields.

namespace morvek {

namespace scheduler_ids {  // "SCHEDULERDLG"
inline constexpr int kMinimized = 200;
// Two names share 201 in this dialog, so the number alone doesn't tell the controls apart.
inline constexpr int kTimeField = 201;
inline constexpr int kShowIcon = 201;  // the disabled check box; the template gives it 201 too
}  // namespace scheduler_ids

namespace sysevent_ids {  // "SYSEVENTDLG"
inline constexpr int kPurgLog = 300;
inline constexpr int kPurgRMail = 301;
inline constexpr int kPurgUMail = 302;
inline constexpr int kPurgNoCall = 303;
inline constexpr int kRunProgMin = 304;
inline constexpr int kExpMemChek = 305;
inline constexpr int kRunProg = 306;
inline constexpr int kPurgLogAge = 307;
inline constexpr int kPurgRMailAge = 308;
inline constexpr int kPurgUMailAge = 309;
inline constexpr int kAdd = 310;
inline constexpr int kSubtract = 311;
inline constexpr int kPurgAWOL = 312;
inline constexpr int kExpMemCFlag = 313;
inline constexpr int kExpMemSFlag = 314;
inline constexpr int kExpMemTimeDay = 315;
inline constexpr int kExpMemNuFRatio = 316;
inline constexpr int kExpMemNuBRatio = 317;
inline constexpr int kExpMemNuBLimit = 318;
inline constexpr int kRunProgName = 319;
inline constexpr int kModExpDays = 320;
inline constexpr int kLogAgeText = 901;
inline constexpr int kLogDaysText = 902;
inline constexpr int kReadMailAgeText = 903;
inline constexpr int kReadMailDaysText = 904;
inline constexpr int kUnreadMailAgeText = 905;
inline constexpr int kUnreadMailDaysText = 906;
inline constexpr int kNoCallsText = 907;
inline constexpr int kNoCallsDaysText = 908;
inline constexpr int kRemoveFlagsText = 909;
inline constexpr int kSetFlagsText = 910;
inline constexpr int kTimePerDayText = 911;
// 912 is skipped, so these ids can't be worked out from their place in the list.
inline constexpr int kBytesPerDayText = 913;
inline constexpr int kFileRatioText = 914;
inline constexpr int kByteRatioText = 915;
inline constexpr int kFileRatioSuffix = 916;
inline constexpr int kByteRatioSuffix = 917;
inline constexpr int kProgramText = 918;
// Comes after a jump because 919 to 928 belong to the texts of the other dialogs. A new text in
// any dialog is clear of the rest from 933 on.
inline constexpr int kExpirationDaysText = 929;
}  // namespace sysevent_ids

namespace message_ids {  // "MESSAGEDLG"
inline constexpr int kPurgFilterMssg = 700;
// file_ids has the same two names as 801 and 802; with the wrong namespace the code still compiles
// but addresses other controls.
inline constexpr int kInclude = 701;
inline constexpr int kExclude = 702;
inline constexpr int kMssgFilterList = 703;
inline constexpr int kPurgFilterMssgAge = 704;
inline constexpr int kPurgAllMssg = 705;
inline constexpr int kPurgAllMssgAge = 706;
inline constexpr int kSilenceInfidels = 707;
inline constexpr int kConfListText = 923;
inline constexpr int kFilterDaysText = 924;
inline constexpr int kAllDaysText = 925;
}  // namespace message_ids

namespace file_ids {  // "FILEDLG"
inline constexpr int kPurgFilterFile = 800;
inline constexpr int kInclude = 801;
inline constexpr int kExclude = 802;
inline constexpr int kFileFilterList = 803;
inline constexpr int kPurgFilterFileAge = 804;
inline constexpr int kPurgFilterFileDLs = 805;
// One of two more/less pairs; the other is 811 and 812, for the purge of all libraries.
inline constexpr int kFilterMore = 806;
inline constexpr int kFilterLess = 807;
inline constexpr int kPurgAllFile = 808;
inline constexpr int kPurgAllFileAge = 809;
inline constexpr int kPurgAllFileDLs = 810;
inline constexpr int kAllMore = 811;
inline constexpr int kAllLess = 812;
inline constexpr int kDeleteFiles = 813;
inline constexpr int kTestOnly = 814;
inline constexpr int kLoseOldFileRefs = 815;
inline constexpr int kLibListText = 926;
inline constexpr int kFilterDaysText = 927;
inline constexpr int kAllDaysText = 928;
inline constexpr int kFilterDLsText = 930;
inline constexpr int kAllDLsText = 931;
// Despite the name, this is the second line of kTestOnly's text, not of kDeleteFiles's.
inline constexpr int kDeleteFilesText = 932;
}  // namespace file_ids

namespace backup_ids {  // "BACKUPDLG"
inline constexpr int kBuQRDs = 400;
inline constexpr int kBuSCRs = 401;
// The directory fields follow both check boxes here, while the template alternates them.
inline constexpr int kBUDir = 402;
inline constexpr int kSCRDir = 403;
inline constexpr int kBackupDirText = 919;
}  // namespace backup_ids

namespace logging_ids {  // "LOGGINGDLG"
inline constexpr int kLogEvent = 500;
inline constexpr int kDisplayLog = 501;
inline constexpr int kLogFileName = 502;
// The two radio buttons are 503 and 505 with the size field 504 between them, so they can't be
// handled as a range of ids.
inline constexpr int kSimple = 503;
inline constexpr int kLogFileSize = 504;
inline constexpr int kVerbose = 505;
inline constexpr int kLogNameText = 920;
inline constexpr int kLogSizeText = 921;
inline constexpr int kLogSizeUnit = 922;
}  // namespace logging_ids

namespace bbsinfo_ids {  // "BBSINFODLG"
inline constexpr int kBBSName = 600;
inline constexpr int kNumOfLines = 601;
inline constexpr int kPriPhone = 602;
// 603 is not used, so the ids of this dialog are not consecutive.
inline constexpr int kQRDDir = 604;
}  // namespace bbsinfo_ids

}  // namespace morvek
