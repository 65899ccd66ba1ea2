unit QVR_WCmenu ;
interface
USES 
classes,QVRBase;
type
{Events: TMenu}


{Component Definition: TMenu}
TMenu = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
end;


implementation
{Component Implementation: TMenu}
 constructor TMenu.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor TMenu.destroy;
begin
inherited destroy;
end;
 procedure TMenu.Execute;
begin
 Outputstream.write('<span>menu</span>');
end;


end.
