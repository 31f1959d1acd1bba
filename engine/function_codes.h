// Codes of the FUNCTION command. The number of arguments follows from the
// code (function_arity); the GUI codes are named after their wrappers.
#pragma once

// Gives each library function a number whose position in the ordering also fixes its argument
// count, so function_arity needs no table, only the upper end of each range. A FUNCTION command
// carries the code in its tag, where the reader of fused expressions looks for fMOD and fINT.
// Moving a code into another range therefore changes how many arguments it is taken to have.
enum function_code {
    fRAN = 0, fDATE = 1, fTIME = 2,
    fGETMESSAGES = 3, fNUMWINDOWS = 4, fCLIPBOARDPASTE = 5, fISCOMPUTERON = 6, fGETMOUSEIN = 7,
    fINKEY = 9, fSIN = 10, fASIN = 11, fCOS = 12, fACOS = 13, fTAN = 14, fATAN = 15,
    fSYSTEM = 16, fSYSTEM2 = 17, fPEEK = 18, fPEEK2 = 19, fPEEK3 = 20, fTELL = 21,
    fEXP = 22, fLOG = 23, fLEN = 24, fSTR = 25, fSQRT = 26, fSQR = 27, fFRAC = 28,
    fABS = 29, fSIG = 30, fRAN2 = 31, fINT = 32, fVAL = 33, fASC = 34, fHEX = 35,
    fBIN = 36, fDEC = 37, fUPPER = 38, fLOWER = 39, fLTRIM = 40, fRTRIM = 41,
    fTRIM = 42, fCHR = 43,
    fGETTRANSLATION = 44, fGETMOUSEMESSAGES = 45, fISMOUSEIN = 46, fTEXTCONTROLGET = 47,
    fKEYBOARDMESSAGES = 48, fCOLUMNBOXCOUNT = 49, fCALENDAR2 = 50, fLISTBOXCOUNT = 51,
    fTREEBOXCOUNT = 52, fSTACKVIEWGET = 53, fSPINCONTROLGET = 54, fDROPBOXCOUNT = 55,
    fSLIDERGET = 56, fTEXTGET = 57, fDRAWGET3 = 58, fTABVIEWGET = 59, fLISTBOXGETNUM = 60,
    fDROPBOXGETNUM = 61, fCOLUMNBOXGETNUM = 62, fTREEBOXGETNUM = 63, fSOUND = 64,
    fDEC2 = 66, fATAN2 = 67, fLEFT = 68, fAND = 69, fOR = 70, fEOR = 71, fLOG2 = 72,
    fRIGHT = 73, fINSTR = 74, fRINSTR = 75, fSTR2 = 76, fMOD = 77, fMIN = 78, fMAX = 79,
    fPEEK4 = 80, fMID2 = 81,
    fWINDOWGETNUM = 82, fVIEWGETNUM = 83, fLISTBOXGET = 84, fTREEBOXGET = 85,
    fSCROLLBARGET = 86, fSPLITVIEWGET = 87, fDROPBOXGET = 88, fCOLORCONTROLGET = 89,
    fTEXTGET2 = 90, fTEXTGET6 = 91, fDRAWGET2 = 92, fTEXTGET3 = 93, fMESSAGESEND = 94,
    fTHREADKILL = 95, fTHREADGET = 96, fBITMAPGETNUM = 97, fBITMAPLOAD = 98,
    // The three-argument range starts here. A digit in a name is no argument count: fMID takes
    // three, fMID2 (81) two.
    fMID = 100, fINSTR2 = 101, fRINSTR2 = 102, fSTR3 = 103,
    fCOLUMNBOXGET = 104, fDRAWGET1 = 105, fTEXTGET4 = 106, fTEXTGET5 = 107, fPRINTER = 108,
    fGETLOADFILEPANEL = 109, fTREEBOXGETOPT = 110, fBITMAPSAVE = 111,
    fGETCHAR = 113,
    fCREATEIMAGE = 114, fPOPUPMENU = 115, fGETSAVEFILEPANEL = 116, fDRAWGET4 = 117,
    fBITMAPCOLOR = 118, fNEWALERT = 120, fCREATESVG = 122, fCREATEIMAGE2 = 123,
};

// Number of arguments a code takes, from its range.
constexpr int function_arity(int code) {
    // The tests must stay in ascending order, as the first match wins: 66 fails the first two and
    // passes code <= 99, giving 2. Unassigned codes get a count too: negative ones 0, those above
    // 121 six.
    return code <= 8 ? 0 : code <= 65 ? 1 : code <= 99 ? 2 : code <= 112 ? 3
         : code <= 119 ? 4 : code <= 121 ? 5 : 6;
}
