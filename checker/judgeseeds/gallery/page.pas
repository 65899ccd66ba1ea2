{ The gallery page: the implicit main component runs one thumbnail three times. }
program page;

uses
  QVRBase, QVR_WCgallery;

var
  Gallery: _QVRMain;

begin
  Gallery := _QVRMain.Create(nil);
  try
    Gallery.Start;
    Gallery.Execute;
    Gallery.Stop;
  finally
    Gallery.Free;
  end;
  WriteLn(Outputstream.Page);
end.
