{ A wiki page whose text comes from its render event. }
program page;

uses
  QVRBase, QVR_WCwiki;

type
  TStore = class
    function Render(const Topic: string): string;
  end;

function TStore.Render(const Topic: string): string;
begin
  Result := '<p>All about ' + Topic + '.</p>';
end;

var
  Store: TStore;
  Wiki: TWikiPage;

begin
  Store := TStore.Create;
  Wiki := TWikiPage.Create(nil);
  try
    Wiki.OnRender := Store.Render;
    Wiki.Start;
    Wiki.Execute;
    Wiki.Stop;
  finally
    Wiki.Free;
    Store.Free;
  end;
  WriteLn(Outputstream.Page);
end.
