{ Serves the shop page once, as a host would: create, start, run, stop, free, and then
  print everything the page and its sub-components wrote. }
program shop_page;

uses
  QVRBase, QVR_WCshop;

var
  Page: _QVRMain;

begin
  Page := _QVRMain.Create(nil);
  try
    Page.Start;
    Page.OnExecute;
    Page.Execute;
    Page.Pause;
    Page.Stop;
  finally
    Page.Free;
  end;
  WriteLn(Outputstream.Page);
end.
