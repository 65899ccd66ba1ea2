{ Serves the shop page once, as a host would: create, hand it what the request brought,
  start, run, stop, free, and then print everything the page and its sub-components wrote. }
program shop_page;

uses
  QVRBase, QVR_WCshop;

var
  Page: _QVRMain;

begin
  Page := _QVRMain.Create(nil);
  try
    { What a visitor typed into the search field, as the request brings it. The page writes
      it through HTMLEncode, so it stays text and cannot close the field's value. }
    Page.Shop.Search := 'Tom & Jerry''s "<b>toys</b>"';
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
