{ The bakery's page: the implicit main component with the counter and its trays. }
program page;

uses
  QVRBase, QVR_WCbakery;

var
  Page: _QVRMain;

begin
  Page := _QVRMain.Create(nil);
  try
    Page.Start;
    Page.Execute;
    Page.Stop;
  finally
    Page.Free;
  end;
  WriteLn(Outputstream.Page);
end.
