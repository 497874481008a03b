#pragma once
// Every entry point of libPOS_SDK.so, in the order a binding looks them up;
// AGAIN marks a name looked up a second time. The library's export list and
// the agent's binding both come from here.

#define POS_SDK_ENTRY_POINTS(X, AGAIN)                                                       \
  X(POS_Port_OpenA) X(POS_Port_OpenW) X(POS_Output_PrintData) X(POS_Port_Close)       \
  X(POS_Output_PrintStringA) X(POS_Output_PrintStringW) X(POS_Control_CutPaper)       \
  X(POS_Control_CashDraw) X(POS_Status_QueryStatus) X(POS_Status_RTQueryStatus)       \
  X(POS_Status_RTQueryTypeStatus) X(POS_Control_BlackMark)                            \
  X(POS_Status_QueryTaskStatus) X(POS_Output_PrintFlashBmp)                           \
  X(POS_Output_DownloadBmpToFlashA) X(POS_Output_DownloadBmpToFlashNumA)              \
  X(POS_Output_PrintBmpDirectA) X(POS_Output_PrintBmpDirectW)                         \
  X(POS_Output_PrintBarcodeA) X(POS_Output_PrintBarcodeW)                             \
  X(POS_Output_PrintFontStringA) X(POS_Output_PrintBmpInFlash) X(POS_Input_PrinterId) \
  X(POS_Input_ReadPrinter) X(POS_Output_PrintOneDimensionalBarcodeA)                  \
  X(POS_Output_PrintTwoDimensionalBarcodeA) X(POS_Output_PrintTwoDimensionalBarcodeW) \
  X(POS_Output_DownloadRamBmpA) X(POS_Output_DownloadRamBmpW)                         \
  X(POS_Output_PrintRamBmp) X(POS_Control_PrintTestpage) X(Color24_GrayBW)            \
  X(POS_Control_SetRotaryPrint) X(POS_Control_OppositeColor)                          \
  X(POS_Control_SetInvertedPrint) X(POS_Control_AlignType)                            \
  X(POS_Output_SendLocalFileA) X(POS_Control_ReSet) X(POS_Control_SetPrintFontC)      \
  X(PageSetupTSPL) X(DrawLineTSPL) X(PrintTSPL51) X(DrawBorderTSPL) X(DrawTextTSPL)   \
  X(DrawBarCodeTSPL) X(ClearBuffTSPL) X(Draw2DBarCodeTSPL) X(DownLoadBitMapTSPL)      \
  X(PutBitMapTSPL) X(GetPrinterStatusTSPL) X(DriveBeepTSPL) X(SetCharsetNameTSPL)     \
  X(SetPaperbackOrPaperFeedTSPL) X(ReverseAreaTSPL) X(SelectCodePageTSPL)             \
  X(SetGAPTSPL) X(SetLabelReferenceTSPL) AGAIN(SetLabelReferenceTSPL) X(PrintTSPL21) X(SetIs21)
