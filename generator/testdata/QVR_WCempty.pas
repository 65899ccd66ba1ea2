unit QVR_WCempty ;
interface
USES 
classes,QVRBase;

implementation

end.
